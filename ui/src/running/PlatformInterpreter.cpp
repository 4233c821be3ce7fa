#include "running/PlatformInterpreter.h"

#ifndef Q_OS_WIN
#include "running/OutputWindowInterpreter.h"
#endif

namespace {

#ifdef Q_OS_WIN
// cmd.exe through the system call: the console window shows the compiler's
// output, which this process never sees.
class ConsoleInterpreter : public WindowInterpreter {
public:
    BatchResult RunBatch(const QString& batchFile) override { return system_->RunBatch(batchFile); }
    unsigned BatchCodePage() const override { return system_->BatchCodePage(); }
    QStringList LastRunWarnings() const override { return {}; }

private:
    std::unique_ptr<CommandInterpreter> system_ = MakeDefaultCommandInterpreter();
};
#endif

}  // namespace

std::unique_ptr<WindowInterpreter> MakeWindowCommandInterpreter([[maybe_unused]] QWidget* owner)
{
#ifdef Q_OS_WIN
    return std::make_unique<ConsoleInterpreter>();
#else
    return std::make_unique<OutputWindowInterpreter>(owner);
#endif
}
