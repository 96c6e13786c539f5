#pragma once

#include <QString>
#include <QCoro/QCoroTask>
#include <exception>
#include <functional>

namespace talvorn {

// The text of the exception in flight, for log lines.
QString currentExceptionText();

// "Start without waiting": runs the task on; a failure goes to onError instead of
// being lost. The coroutine frame keeps itself alive until it ends.
void startDetached(QCoro::Task<> task, std::function<void(const QString& error)> onError = {});

} // namespace talvorn
