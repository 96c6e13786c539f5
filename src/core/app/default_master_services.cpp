#include "core/app/window_context.h"
#include "core/services/tts/cybernetic_tts_orchestrator.h"

namespace talvorn {

MasterServices createDefaultMasterServices(WindowContext& context) {
    MasterServices services;
    auto speech = std::make_unique<CyberneticTtsOrchestrator>(context.logger());
    CyberneticTtsOrchestrator* orchestrator = speech.get();
    services.initializeSpeech = [orchestrator] { return orchestrator->initialize(); };
    services.speech = std::move(speech);
    return services;
}

} // namespace talvorn
