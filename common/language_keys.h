// The keys of a language file by what they label. The full setup engine
// reads each when the window that shows it opens; the builder's text page
// holds all of 1..57 (language.h has each key's buffer and English text).
#pragma once

namespace kv::language {

enum Key : int {
    // Wizard frame.
    kNextButton = 1,
    kBackButton = 2,
    kCancelButton = 3,           // also the preparing window's Cancel
    kFinishButton = 57,          // the Cancel button once the last page shows
    // Welcome.
    kWelcomeText = 4,
    kWelcomeTitle = 5,
    // License Agreement.
    kLicenseTitle = 6,
    kLicenseSubtitle = 7,
    kLicenseDecline = 8,
    kLicenseAccept = 9,
    // The restart and cancel questions.
    kYesButton = 10,
    kNoButton = 11,
    kRestartQuestion = 44,
    kCancelQuestion = 56,
    // Readme Information.
    kReadmeTitle = 12,
    kReadmeSubtitle = 13,
    // User Information.
    kUserTitle = 14,
    kUserSubtitle = 15,
    kUserNameLabel = 16,
    kUserCompanyLabel = 17,
    // Destination Location.
    kDestinationTitle = 19,
    kDestinationSubtitle = 20,
    kDestinationInstallTo = 22,
    kDestinationBrowse = 25,
    // Setup Type.
    kSetupTypeTitle = 26,
    kSetupTypeSubtitle = 27,
    kTypicalText = 28,
    kCompactText = 29,
    kCustomText = 30,
    kTypicalButton = 31,
    kCompactButton = 32,
    kCustomButton = 33,
    // Select Program Folder.
    kFolderTitle = 34,
    kFolderSubtitle = 35,
    kFolderListLabel = 36,
    // Start Copying Files.
    kStartTitle = 39,
    kStartSubtitle = 40,
    kStartExplanation = 41,
    kStartSettingsLabel = 42,
    // Setup Complete.
    kCompleteTitle = 43,
    kCompleteReadme = 48,
    kCompleteRun = 49,
    // Preparing and progress windows.
    kPreparingText = 50,
    kProgressTitle = 51,
    kProgressSubtitle = 52,
};

}  // namespace kv::language
