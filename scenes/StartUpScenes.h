#pragma once

namespace engine {
class Scene;
}

// "LogoOnApplicationStart": the persistent "InformationContainer" and the start-up logos: the makers' screen,
// then the game's logo in three parts (the partner's logo before it in German).
void BuildLogoScene(engine::Scene& scene);

// "Language": a new player's choice of language, five buttons each naming its language in its own script,
// leading to the first level.
void BuildLanguageScene(engine::Scene& scene);
