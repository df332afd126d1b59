#include "editor/view_state.h"

#include "platform/app_settings.h"
#include "platform/strutil.h"
#include "resources/strings.h"

CViewSettings CViewSettings::Read()
{
    CViewSettings s;
    s.unit = GetAppSettingInt("Unit", 0) == UNIT_INCH ? UNIT_INCH : UNIT_MM;
    s.dontSelectNoprint = GetAppSettingInt("DontSelectNoprintObject", 0) != 0;
    s.printOnly = GetAppSettingInt("PrintOnly", 0) != 0;
    return s;
}

std::string FormatMeasure(int units, int unit)
{
    return StrFormat("%.2f", unit == UNIT_INCH ? units / 2540.2 : units * 0.01);
}

std::string UnitName(int unit) { return LoadKvString(unit == UNIT_INCH ? IDS_UNIT_INCH : IDS_UNIT_MM); }
