#pragma once

#include "engine/core/Component.h"

// Stands in for the rail trail effect; the controller shows and hides it through its object.
class TrailStandIn : public engine::Component {};
