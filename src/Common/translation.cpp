#include "translation.h"

#include "settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTranslator>

namespace {
QTranslator *installed = nullptr;
} // namespace

namespace Translation {

QString stored()
{
    return Settings::modeValue(Settings::Key::kLanguage).toString();
}

bool known(const QString &language)
{
    return language == QLatin1String(Settings::Value::kChinese) ||
           language == QLatin1String(Settings::Value::kEnglish);
}

bool install(const QString &language)
{
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (!known(language))
        return true;
    const QString file = QStringLiteral(":Language/c_%1.qm").arg(language);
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
