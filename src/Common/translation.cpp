#include "translation.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTranslator>

namespace {
QTranslator *installed = nullptr;
} // namespace

namespace Translation {

bool install(const QString &language)
{
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (language != QLatin1String("zh") && language != QLatin1String("en"))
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
