#pragma once
// The life of the plandesk program around its main window: one running copy per login, the window, and,
// for a run nobody attends, a picture of the loaded window before it closes.
#include <QString>

struct TPlandeskOptions {
    // Where the single-copy lock lies (the user's runtime folder when empty).
    QString LockFolder;
    // Saves a picture of the main window there once the project is loaded (or its load failed), then
    // closes the program. Boxes are answered by their default button meanwhile, and the login is the
    // first administrator's with the password the database set-up gives it; a database where that no
    // longer holds ends the run like a cancelled login.
    QString ScreenshotFile;
    int ScreenshotDelayMs = 1500;
    int ScreenshotTimeoutMs = 60000;
};

class TPlandeskProgram {
public:
    TPlandeskProgram() = delete;

    static const QString InstanceName; // "plandesk"
    // The exit code of a second copy.
    static constexpr int AlreadyRunning = 3;

    // The pictures the items and the device catalogue of a site show when it brings none of its own,
    // written below root where they are missing, as an installation would have left them. False when a
    // file cannot be written.
    static bool WritePictures(const QString& root);
    // Runs the program under the application object that exists; returns its exit code.
    static int Run(const TPlandeskOptions& options);
};
