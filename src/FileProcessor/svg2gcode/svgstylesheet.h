#pragma once

// The <style> sheets of an SVG drawing, with the selectors drawing programs write: element
// names, ".class", "#id", "*", compounds of them ("path.cls") and lists ("a, .b"). Rules with
// other selectors (descendants, attributes, pseudo-classes) and at-rules are passed over.

#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>

#include <utility>
#include <vector>

class SvgStyleSheet
{
public:
    using Declarations = std::vector<std::pair<QString, QString>>;

    void add(const QString &text);
    bool isEmpty() const { return m_rules.empty(); }
    // The declarations that apply to an element, weakest first: a later one of the same
    // property wins.
    Declarations matching(const QString &name, const QString &id, const QStringList &classes) const;
    // The same for an element of that name with these attributes ("id", "class").
    Declarations matching(const QString &name, const QXmlStreamAttributes &attrs) const;

private:
    struct Selector {
        QString name; // empty or "*": any element
        QString id;
        QStringList classes;
        int specificity = 0;
    };
    struct Rule {
        Selector selector;
        int block = 0; // its declarations in m_blocks
    };
    static bool parseSelector(const QString &text, Selector &out);

    std::vector<Declarations> m_blocks;
    std::vector<Rule> m_rules;
};
