/*
 * Runs the GoogleTest tests under one QApplication.
 */
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Must precede QApplication, which reads it; a non-empty caller's choice stays.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
