// Stand-in until the missions are built: disabled, every hook does nothing.
#include "economy/MissionManager.h"

namespace glintwork {

bool MissionManager::Mission::done() const { return false; }
int MissionManager::Mission::doneCount() const { return 0; }
std::string MissionManager::Mission::FirstPrize() const { return {}; }

void MissionManager::OnCreated() { instance = glint::Ref<MissionManager>(this); }
void MissionManager::OnDestroyed() {
    if (instance.Get() == this)
        instance.Reset();
}
void MissionManager::EnsureInit() {}
void MissionManager::UpdateDayIdx() {}
void MissionManager::Init() {}
void MissionManager::CompletePic(const std::shared_ptr<Pic>& pic) { StepMission(Type::CompletePic, pic); }
void MissionManager::UseProp() { StepMission(Type::UseProp); }
void MissionManager::WatchAd() { StepMission(Type::WatchAd); }
void MissionManager::ImportPic() { StepMission(Type::ImportPic); }
void MissionManager::Share() { StepMission(Type::Share); }
void MissionManager::BuyPic() { StepMission(Type::BuyPic); }
void MissionManager::BuyGallerySeat() { StepMission(Type::BuyGallerySeat); }
void MissionManager::AddToGallery() { StepMission(Type::AddToGallery); }
void MissionManager::BuyDiamond() { StepMission(Type::BuyDiamond); }
void MissionManager::StepMission(Type, const std::shared_ptr<Pic>&) {}

}  // namespace glintwork
