/*
 * Finds the container by name at each press and passes the request on; without a gateway the press
 * is just logged.
 */
#include "services/TypeOfAdd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "services/AdsFunctions.h"

void TypeOfAdd::DoAdd() {
    engine::GameObject* container = engine::GameObject::Find("InformationContainer");
    AdsFunctions* ads = container ? container->GetComponent<AdsFunctions>() : nullptr;
    if (!ads) {
        engine::Log::Info("No advertising gateway on InformationContainer");
        return;
    }
    ads->ShowAd("simple");
}
