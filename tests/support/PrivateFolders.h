#pragma once

#include <QByteArray>

// Every test program gets folders of its own for HOME, the XDG folders, the
// runtime folder and the data folder, so that tests run in parallel never
// meet in a settings file, a log or a lock. Removed again at the end.
class PrivateFolders
{
public:
    PrivateFolders();
    ~PrivateFolders();
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;

private:
    QByteArray m_root;
};
