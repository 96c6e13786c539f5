#include "core/async/precise_sleep.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace talvorn {

QCoro::Task<> preciseSleep(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

} // namespace talvorn
