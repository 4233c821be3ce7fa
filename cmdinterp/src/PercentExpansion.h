#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringView>

// A variable reference that expanded to nothing, and where in the text it stood.
struct UnresolvedVariable {
    QString name;
    qsizetype position = 0;
    bool definedEmpty = false;  // set, but to an empty value
};

// One batch line on its way through cmd.exe's reading phases.
struct ExpandedLine {
    QString text;
    QList<UnresolvedVariable> unresolved;
    QString problem;  // non-empty: the line uses something that is not carried out
};

// cmd.exe's percent phase for a line of a batch file: "%%" gives "%",
// "%NAME%" gives the variable's value (names match regardless of case, as on
// Windows), an unset or empty one gives nothing, and a lone "%" is dropped.
// Batch parameters (%0-%9, %*, %~), the ":" substitution forms and cmd's
// built-in dynamic variables are refused, since no batch of ours uses them.
ExpandedLine ExpandPercents(QStringView line, const QProcessEnvironment& environment);
