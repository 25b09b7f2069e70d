/*
 * Words the time limit for display and tests the win time against it.
 */
#include "level/ObjFinishUnderXTime.h"

#include "i18n/Lang.h"
#include "level/Main.h"
#include "level/R.h"
#include "level/U.h"

void ObjFinishUnderXTime::Init() {
    typeObj = "objFinishUnderXTime";
    desc = Describe({Lang::Get("DoItInLessThan"), U::FormatSeconds(time)}, false);
}

void ObjFinishUnderXTime::Check() {
    const Main* main = R::get ? R::get->main.Get() : nullptr;
    // finalTimerLevel is 0 until a win, so without hasEnded a limit of 60 would be met on the
    // first frame.
    CheckCondition(main && main->hasEnded && main->finalTimerLevel <= time);
}
