#pragma once

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace PanelFixture {

template <typename T = QWidget> T *child(QWidget *panel, const QString &name)
{
    T *w = panel->findChild<T *>(name);
    if (!w)
        qFatal("no child %s", qPrintable(name));
    return w;
}

inline void click(QWidget *panel, const QString &button)
{
    QTest::mouseClick(child<QPushButton>(panel, button), Qt::LeftButton);
}

// Installs the embedded translation of one interface language ("en" or "zh") for its life;
// an empty language installs nothing.
class Language
{
public:
    explicit Language(const QString &lang)
    {
        if (lang.isEmpty())
            return;
        m_translator.reset(new QTranslator);
        if (!m_translator->load(":/Language/c_" + lang + ".qm"))
            qFatal("no translation %s", qPrintable(lang));
        QApplication::installTranslator(m_translator.get());
    }
    ~Language()
    {
        if (m_translator)
            QApplication::removeTranslator(m_translator.get());
    }

private:
    std::unique_ptr<QTranslator> m_translator;
};

// Spies on every signal a class declares itself.
class SignalLog
{
public:
    explicit SignalLog(QObject *sender)
    {
        const QMetaObject *meta = sender->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                m_spies.append(
                    {QString::fromLatin1(method.name()), std::make_shared<QSignalSpy>(sender, method)});
        }
    }
    // Every emission so far as "Sig_X" or "Sig_X(arg)", grouped by signal in declaration order.
    QStringList emissions() const
    {
        QStringList out;
        for (const auto &entry : m_spies)
            for (const QList<QVariant> &args : *entry.second)
                out << (args.isEmpty() ? entry.first : entry.first + "(" + args.first().toString() + ")");
        return out;
    }
    void clear()
    {
        for (const auto &entry : m_spies)
            entry.second->clear();
    }

private:
    QList<QPair<QString, std::shared_ptr<QSignalSpy>>> m_spies;
};

} // namespace PanelFixture
