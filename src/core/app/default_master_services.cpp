#include "core/app/window_context.h"

namespace talvorn {

MasterServices createDefaultMasterServices(WindowContext& context) {
    Q_UNUSED(context);
    MasterServices services;
    return services;
}

} // namespace talvorn
