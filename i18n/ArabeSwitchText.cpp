/*
 * Notes at each enabling whether the current language is Arabic.
 */
#include "i18n/ArabeSwitchText.h"

#include "i18n/Lang.h"

void ArabeSwitchText::OnEnable() {
    inArabic_ = Lang::currentLang == "ar";
}
