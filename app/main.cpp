// Entry point of the launcher.
#include "app/ClientConfig.h"
#include "app/CompiledResources.h"
#include "app/ConfigReader.h"
#include "kit/core/CPaintManagerUI.h"

int main() {
    static const kit::ResourceModule module(CompiledResourceEntries());
    kit::CPaintManagerUI::SetInstance(&module);
    kit::CPaintManagerUI::SetResourceDll(&module);

    kit::CMarkup document;
    LoadConfigResource(document, kConfigResourceId);
    ReadClientConfig(document, *GetClientConfig());
    return 0;
}
