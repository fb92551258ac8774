/*
 * Parses style sheet text into declaration blocks and simple-selector rules, then answers which
 * declarations apply to an element. add strips comments and HTML comment markers, walks
 * brace-delimited blocks and skips at-rules. It stores each block once in m_blocks and adds one
 * rule per comma-separated selector that refers to the block by index. matching filters the rules
 * by name, id and classes, orders them by specificity and concatenates their blocks, weakest
 * first.
 */
#include "svgstylesheet.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

bool isNameChar(QChar c)
{
    // Any character above 127 counts as a name character, so non-ASCII identifiers are read whole.
    return c.isLetterOrNumber() || c == '-' || c == '_' || c.unicode() > 127;
}

// Declarations "property: value; ..." in their order; "!important" is dropped.
SvgStyleSheet::Declarations declarations(const QString &block)
{
    SvgStyleSheet::Declarations out;
    for (const QString &decl : block.split(';')) {
        const int colon = decl.indexOf(':');
        // A piece with no colon, or with the colon first, is not a declaration and is skipped.
        if (colon <= 0)
            continue;
        QString value = decl.mid(colon + 1).trimmed();
        // The marker is removed wherever it appears, and the value is trimmed again, so "red
        // !important" becomes "red".
        value.remove(QLatin1String("!important"));
        out.emplace_back(decl.left(colon).trimmed().toLower(), value.trimmed());
    }
    return out;
}

} // namespace

bool SvgStyleSheet::parseSelector(const QString &text, Selector &out)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    int i = 0;
    auto name = [&]() {
        const int from = i;
        while (i < s.size() && isNameChar(s[i]))
            ++i;
        return s.mid(from, i - from);
    };
    // "*" adds no specificity; a selector that starts with "." or "#" leaves the name empty, which
    // also matches any element.
    if (s[0] == '*') {
        out.name = "*";
        i = 1;
    } else if (isNameChar(s[0])) {
        out.name = name();
        out.specificity += 1;
    }
    while (i < s.size()) {
        const QChar kind = s[i++];
        const QString part = name();
        if (part.isEmpty())
            return false;
        if (kind == '.') {
            out.classes << part;
            out.specificity += 100;
        } else if (kind == '#') {
            out.id = part;
            out.specificity += 10000;
        } else {
            // A space between names also lands here, so "g path" is rejected rather than read as
            // "g".
            return false; // a combinator, an attribute or a pseudo-class
        }
    }
    return true;
}

void SvgStyleSheet::add(const QString &sheet)
{
    QString text = sheet;
    text.remove(
        QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    text.remove(QLatin1String("<!--"));
    text.remove(QLatin1String("-->"));
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int open = text.indexOf('{', i);
        if (open < 0)
            break;
        const QString prelude = text.mid(i, open - i).trimmed();
        // the block's end, nested blocks (of at-rules) included
        int depth = 1, close = open + 1;
        // The loop stops one past the matching '}'. For "a{x}", open is 1 and close ends at 4, so
        // the body is mid(2, 4 - 1 - 2) = "x".
        for (; close < n && depth > 0; ++close) {
            if (text[close] == '{')
                ++depth;
            else if (text[close] == '}')
                --depth;
        }
        i = close;
        // An at-rule's whole block is skipped, including any rules nested in it.
        if (prelude.startsWith('@'))
            continue;
        // an at-rule without a block ("@import ...;") before the prelude
        QString selectors = prelude;
        const int semicolon = selectors.lastIndexOf(';');
        if (semicolon >= 0)
            selectors = selectors.mid(semicolon + 1);
        // The block is stored before its selectors are parsed, so a block whose selectors all fail
        // stays in m_blocks unreferenced.
        m_blocks.push_back(declarations(text.mid(open + 1, close - open - 2)));
        for (const QString &one : selectors.split(',')) {
            Rule rule;
            rule.block = int(m_blocks.size()) - 1;
            if (parseSelector(one, rule.selector))
                m_rules.push_back(rule);
        }
    }
}

SvgStyleSheet::Declarations SvgStyleSheet::matching(const QString &name,
                                                    const QXmlStreamAttributes &attrs) const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList classes =
        attrs.value(QLatin1String("class")).toString().split(blanks, Qt::SkipEmptyParts);
    return matching(name, attrs.value(QLatin1String("id")).toString(), classes);
}

SvgStyleSheet::Declarations SvgStyleSheet::matching(const QString &name, const QString &id,
                                                    const QStringList &classes) const
{
    std::vector<const Rule *> matched;
    for (const Rule &rule : m_rules) {
        const Selector &s = rule.selector;
        if (!s.name.isEmpty() && s.name != QLatin1String("*") && s.name != name)
            continue;
        if (!s.id.isEmpty() && s.id != id)
            continue;
        bool all = true;
        // Every class of the selector must be among the element's classes.
        for (const QString &c : s.classes)
            all = all && classes.contains(c);
        if (all)
            matched.push_back(&rule);
    }
    // A stable sort keeps sheet order among equal specificities, so the later rule's declarations
    // come later and win.
    std::stable_sort(matched.begin(), matched.end(), [](const Rule *a, const Rule *b) {
        return a->selector.specificity < b->selector.specificity;
    });
    Declarations out;
    for (const Rule *rule : matched)
        out.insert(out.end(), m_blocks[size_t(rule->block)].begin(), m_blocks[size_t(rule->block)].end());
    return out;
}
