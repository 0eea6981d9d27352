/*
 * Turns a list of formations into bound trains whose cars carry test collision actors.
 * TestFormation derives its variants from the six-car formation, and MakeTrains may be called
 * repeatedly within a test.
 */
#include "TrainFixture.h"

formation::Formation TestFormation(const char* name, s32 cars, s32 bogies) {
    formation::Formation f = SixCarFormation();
    f.name = name;
    f.carCount = std::uint8_t(cars);
    f.bogieCount = std::uint8_t(bogies);
    return f;
}

void TrainFixture::MakeTrains(const std::vector<formation::Formation>& formations, s32 players) {
    // A second race in one test: the old formations go before the manager they point into.
    m_pTrains.reset();
    m_Actors.clear();
    BuildRace(formations, players);
    const s32 trains = s32(formations.size());
    m_pTrains = std::make_unique<cVant_Train[]>(std::size_t(trains));
    m_Actors.resize(std::size_t(trains));
    for (s32 t = 0; t < trains; ++t) {
        Train(t).Bind(manager.get(), t, Info(t), State(t));
        Train(t).SetMapData(manager->GetMapData());
        for (s32 k = 0; k < Train(t).GetCarCount(); ++k) {
            m_Actors[std::size_t(t)].push_back(std::make_unique<ContactActor>());
            // The car holds a plain pointer; m_Actors owns the actor, whose address stays put when
            // the vector grows.
            Train(t).GetCar(k)->m_pCollisionActor = m_Actors[std::size_t(t)].back().get();
        }
    }
}
