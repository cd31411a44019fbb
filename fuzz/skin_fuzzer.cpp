// The skin readers of the desktop calendar and the desktop clock on any
// skin.ini, and what the windows work out from the values read.
#include "core/desktop/ClockFace.h"
#include "core/desktop/DeskCalSkin.h"
#include "core/settings/IniFile.h"

#include <string_view>

using namespace tilvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const IniFile ini = IniFile::FromText(std::string_view(reinterpret_cast<const char*>(data), size));

    const desk::DeskCalSkinKeys cal = desk::ReadDeskCalSkin(ini);
    (void)desk::DeskCalPictures(cal);
    (void)cal.columnStep();
    (void)cal.rowStep();
    // The strips are cut by the counts the skin gives, for pictures of the
    // sizes the skin's own numbers suggest.
    (void)desk::StripCells(cal.DaysW, cal.DaysH, desk::LimitComponents(cal.DaysNumOfComponents));
    (void)desk::StripCells(cal.DaysW, cal.DaysH, desk::LimitComponents(cal.TodayNumOfComponents));
    (void)desk::StripCells(cal.WeekW, cal.DaysH, 7);
    (void)desk::StripCells(cal.YearW, cal.bgText_height, 10);

    const desk::ClockSkinKeys clock = desk::ReadClockSkin(ini);
    (void)desk::ScaledClockSize(clock.apmLeft, clock.apmTop, clock.weekLeft);
    (void)desk::ClockDetailFactor(clock.weekTop);
    return 0;
}
