#pragma once

// Tuning structs set from the command line by name: NAME=VALUE, within a
// range, for a number or a flag (0 or 1).
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace vtex::bench {

template <typename Settings>
struct NamedSetting {
    const char* name;
    int Settings::*number;
    bool Settings::*flag;
    int low, high;

    int ValueIn(const Settings& settings) const { return flag ? int(settings.*flag) : settings.*number; }
};

// Sets NAME=VALUE; false for a name not in the table or a value out of its
// range, changing nothing.
template <typename Settings>
bool ApplyNamedSetting(const std::string& text, std::span<const NamedSetting<Settings>> table, Settings& settings)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string name = text.substr(0, equals), value = text.substr(equals + 1);
    for (const NamedSetting<Settings>& setting : table) {
        if (name != setting.name)
            continue;
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || number < setting.low || number > setting.high)
            return false;
        if (setting.flag)
            settings.*setting.flag = number != 0;
        else
            settings.*setting.number = int(number);
        return true;
    }
    return false;
}

// "name=value name=value ..." in the table's order.
template <typename Settings>
std::string NamedSettingsText(std::span<const NamedSetting<Settings>> table, const Settings& settings)
{
    std::string text;
    for (const NamedSetting<Settings>& setting : table)
        text += std::string(text.empty() ? "" : " ") + setting.name + "=" + std::to_string(setting.ValueIn(settings));
    return text;
}

// A line for each setting: its name, its default and its range.
template <typename Settings>
std::string NamedSettingsUsage(std::span<const NamedSetting<Settings>> table)
{
    std::string text;
    const Settings defaults;
    for (const NamedSetting<Settings>& setting : table) {
        char line[96];
        std::snprintf(line, sizeof line, "  %-22s %4d  %d to %d\n", setting.name, setting.ValueIn(defaults),
                      setting.low, setting.high);
        text += line;
    }
    return text;
}

}  // namespace vtex::bench
