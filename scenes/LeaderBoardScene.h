#pragma once

namespace engine {
class Scene;
}

// "LeaderBoard": the player's own best score and time for every played level, by world, and a way home.
void BuildLeaderBoardScene(engine::Scene& scene);
