#include "translation.h"

#include "settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
QTranslator *installed = nullptr;
QTranslator *installedQt = nullptr;

void removeInstalled(QTranslator *&translator)
{
    if (!translator)
        return;
    QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
}

// Qt's own texts (the buttons of its dialogs and boxes, the file dialog) in the language: Qt's
// source texts are English, and without a choice the interface shows its Chinese source texts.
void installQt(const QString &language)
{
    removeInstalled(installedQt);
    if (language == QLatin1String(Settings::Value::kEnglish))
        return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qWarning() << "Qt's translation not loaded: qtbase_zh_CN in" << folder;
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installedQt = translator;
}
} // namespace

namespace Translation {

QString stored()
{
    return Settings::read(Settings::Declared::kLanguage);
}

bool known(const QString &language)
{
    return language == QLatin1String(Settings::Value::kChinese) ||
           language == QLatin1String(Settings::Value::kEnglish);
}

bool install(const QString &language)
{
    removeInstalled(installed);
    installQt(language);
    // Every choice but English is the Chinese interface, with the Chinese translation's texts.
    const QString file = QStringLiteral(":Language/c_%1.qm")
                             .arg(language == QLatin1String(Settings::Value::kEnglish)
                                      ? QLatin1String(Settings::Value::kEnglish)
                                      : QLatin1String(Settings::Value::kChinese));
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(file)) {
        qWarning() << "translation not loaded:" << file;
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace Translation
