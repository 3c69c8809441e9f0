// The keys of a language file by what they label. The full setup engine
// reads each when the window that shows it opens; the builder's text page
// holds 1..57 (language.h has each key's buffer and English text). Keys 58
// and up came later: a file made before them lacks them, and the engine then
// shows their built-in English.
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
    // Internet download on the installation page.
    kDownloadLabel = 53,
    kDownloadContacting = 54,
    kDownloadStatus = 55,

    // --- keys after the builder's range ------------------------------------
    // Custom page.
    kCustomTitle = 58,
    kCustomSubtitle = 59,
    // The start copying page's summary.
    kSummaryInstallTo = 60,
    kSummaryUser = 61,
    kSummaryFolder = 62,
    // Destination page's folder chooser: its prompt and its three messages,
    // each "<start>\n\n<folder>\n\n<tail>".
    kChooserPrompt = 63,
    kFolderMessageStart = 64,
    kFolderInvalid = 65,
    kFolderMissing = 66,
    kFolderCannotCreate = 67,
    // Download progress lines and the parts they are made of ("%1", "%2" are
    // the numbers or the smaller parts).
    kTimeLeftLabel = 68,
    kRateLabel = 69,
    kSizeBytes = 70,
    kSizeKb = 71,
    kSizeMb = 72,
    kSizeOf = 73,
    kSizeCopied = 74,
    kRateBytes = 75,
    kRateKb = 76,
    kTimeSec = 77,
    kTimeMin = 78,
    kTimeMinSec = 79,
    // The failed download's question, two lines.
    kDownloadFailed = 80,
    kDownloadRetry = 81,
    // Captions of message boxes and of the restart question.
    kErrorCaption = 82,
    kRestartCaption = 83,
};

}  // namespace kv::language
