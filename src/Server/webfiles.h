#pragma once

#include <QString>

// The web server's settings file and phone page. An installation that has "etc/webapp.ini" in
// its working directory keeps using it; one that has none (the executable alone) gets the
// installed files beside the executable, each written only when it is absent, so that the QR
// code's address answers.
namespace WebFiles {

// The settings file the server is built from: "etc/webapp.ini" of the working directory when
// it exists, else the one in the application directory, placed there first when absent
// (together with the phone page "etc/files/upload.html").
QString settingsFile();

} // namespace WebFiles
