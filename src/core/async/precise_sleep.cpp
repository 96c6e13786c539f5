#include "core/async/precise_sleep.h"

#include <QTimer>
#include <QCoro/QCoroTimer>

namespace talvorn {

QCoro::Task<> preciseSleep(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

} // namespace talvorn
