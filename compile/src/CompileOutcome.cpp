/*
 * Judges a finished batch run and words the verdict for the user. OutcomeOfRun turns the batch
 * result and the state of the expected files into a CompileOutcome; StatusLine and FailureMessage
 * only read that outcome, with Listed and Sentence doing the phrasing.
 */
#include "compile/CompileOutcome.h"

#include "CompilerOutputs.h"
#include "cmdinterp/BatchResult.h"

namespace {

// "a", "a and b", "a, b and c".
QString Listed(const QStringList& items)
{
    // Covers the empty list too, on which last() must not be called.
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

QString Sentence(const QString& clause)
{
    return clause.endsWith(u'.') ? clause : clause + u'.';
}

}  // namespace

QString CompileOutcome::StatusLine() const
{
    switch (result) {
    case Result::NotRun: return QStringLiteral("Nothing was compiled.");
    case Result::Failed: return Sentence(QStringLiteral("Compile failed: ") + failure);
    case Result::Succeeded: {
        const QString none = QStringLiteral("no new ") + Listed(notFound) + QStringLiteral(" was found");
        QString files = shown.isEmpty() ? none : QStringLiteral("wrote ") + Listed(shown);
        if (!shown.isEmpty() && !notFound.isEmpty())
            files += QStringLiteral("; ") + none;
        if (!warnings.isEmpty()) {
            const QString finished = warnings.size() == 1
                                         ? QStringLiteral("Compile finished with 1 warning")
                                         : QStringLiteral("Compile finished with %1 warnings").arg(warnings.size());
            // Two warnings and one file give "Compile finished with 2 warnings: wrote
            // materials/brick/wall.vtf."; with no file written, a semicolon leads into the "no new
            // ... was found" part.
            return Sentence(finished + (shown.isEmpty() ? QStringLiteral("; ") : QStringLiteral(": ")) + files);
        }
        if (shown.isEmpty())
            return Sentence(QStringLiteral("vtex finished; ") + files);
        return Sentence(files.at(0).toUpper() + files.mid(1));
    }
    }
    return QString();
}

QString CompileOutcome::FailureMessage() const
{
    return Sentence(QStringLiteral("The compile failed: ") + failure);
}

CompileOutcome OutcomeOfRun(const BatchResult& run, const CompilerOutputs& outputs)
{
    CompileOutcome outcome;
    // Filled before the verdict, so a failed run still lists the files it managed to write. The
    // notFound list is filled only on success and does not change the result.
    outcome.written = outputs.Written();
    for (const QString& file : std::as_const(outcome.written))
        outcome.shown.append(outputs.Shown(file));
    if (!run.Succeeded()) {
        outcome.result = CompileOutcome::Result::Failed;
        outcome.failure = run.failure;
        return outcome;
    }
    outcome.result = CompileOutcome::Result::Succeeded;
    for (const QString& file : outputs.Missing())
        outcome.notFound.append(outputs.Shown(file));
    return outcome;
}
