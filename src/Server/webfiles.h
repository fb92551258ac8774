#pragma once

#include <QByteArray>
#include <QString>

// The web server's settings file and phone page. An installation that has "etc/webapp.ini" in
// its working directory keeps using it; one that has none (the executable alone) gets the
// installed files beside the executable, so that the QR code's address answers: the settings
// only when they are absent, the page also in place of an older version's page that nobody
// changed.
namespace WebFiles {

// The settings file the server is built from: "etc/webapp.ini" of the working directory when
// it exists, else the one in the application directory, placed there first when absent
// (together with the phone page "etc/files/upload.html").
QString settingsFile();

// The version a phone page names in its "pellion-page-version" meta element; 0 for none.
int pageVersion(const QByteArray &page);
// The version of the shipped page that these very bytes are; 0 when they are no shipped page
// (changed by the user, or from a later version).
int shippedPageVersion(const QByteArray &page);

} // namespace WebFiles
