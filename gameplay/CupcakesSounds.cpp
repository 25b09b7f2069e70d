/*
 * Asks the level's sound manager for the cupcake sound on enabling.
 */
#include "gameplay/CupcakesSounds.h"

#include "gameplay/SoundManagerIngame.h"
#include "level/R.h"

void CupcakesSounds::OnEnable() {
    if (R::get && R::get->_soundManager) R::get->_soundManager->GotCupcakeSound();
}
