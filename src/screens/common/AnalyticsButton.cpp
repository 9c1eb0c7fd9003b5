/*
 * Reads the choice straight from the settings directory, needing no button instance.
 */
#include "screens/common/AnalyticsButton.h"

bool AnalyticsButton::KeptChoice(const std::filesystem::path& directory) {
    SoundSettingsFile file(directory);
    return file.LoadSwitch(Key).value_or(true);
}
