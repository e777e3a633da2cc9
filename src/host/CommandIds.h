#pragma once

// Command identifiers of the menus and the panels' command buttons.
enum CommandId {
    kIdFileNew = 57600, // Download Test
    kIdReviewTest = 32781,
    kIdReanalyseTest = 32771,
    kIdFilePrint = 57607,
    kIdFilePrintPreview = 57609,
    kIdSaveTestForBackup = 32787,
    kIdReviewSavedTest = 32788,
    kIdDownloadFromPenDrive = 32813,
    kIdAppExit = 57665,
    kIdPatientDetails = 32772,
    kIdSummaryReport = 32773,
    kIdMarkedPagesList = 32774,
    kIdMarkedNoisyData = 32786,
    kIdDemo = 32775,
    kIdHrvReport = 32803,
    kIdConfigure = 65535,
    kIdAppAbout = 57664,
    kIdClassificationExit = 32783,
};
