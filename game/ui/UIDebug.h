// The debug panel's actions: build and cohort information, data reset, restart or leave the
// level, coin and level cheats, a picker that forces one section as the next level and a picker
// that switches the player's A/B cohort.
#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class AppController;
class TextWrapper;
class UIMenu;
namespace engine {
class GameObject;
class Transform;
class WidgetGroup;
}  // namespace engine

class UIDebug : public engine::Component {
 public:
  engine::Ref<TextWrapper> infos;
  engine::Ref<engine::WidgetGroup> ui;
  engine::Ref<AppController> app;  // the scene's, found at creation
  engine::Ref<engine::Transform> searchResultList;  // parent of the picker's entries
  engine::Ref<UIMenu> searchResultMenu;             // the picker screen
  engine::Ref<engine::GameObject> searchResultButtonTemplate;  // one entry, a template with a button

  void UpdateInfo();
  void ResetData();
  void RestartLevel();
  void QuitLevel();
  void Rich();
  void Poor();
  void LevelUp();
  void ToggleUI(bool value);
  void OpenLevels();
  void OpenAbCohorts();
  void ClearSearchResult();
  void AddSearchResult(std::function<void()> action, const std::string& name);

  void Awake() override;
  void Start() override;

  template <class V> void VisitFields(V& v) {
    v("infos", infos);
    v("ui", ui);
    v("searchResultList", searchResultList);
    v("searchResultMenu", searchResultMenu);
    v("searchResultButtonTemplate", searchResultButtonTemplate);
  }
  template <class C> static void VisitCalls(C& c) {
    c("UpdateInfo", &UIDebug::UpdateInfo);
    c("ResetData", &UIDebug::ResetData);
    c("RestartLevel", &UIDebug::RestartLevel);
    c("QuitLevel", &UIDebug::QuitLevel);
    c("Rich", &UIDebug::Rich);
    c("Poor", &UIDebug::Poor);
    c("LevelUp", &UIDebug::LevelUp);
    c("ToggleUI", &UIDebug::ToggleUI);
    c("OpenLevels", &UIDebug::OpenLevels);
    c("OpenAbCohorts", &UIDebug::OpenAbCohorts);
    c("ClearSearchResult", &UIDebug::ClearSearchResult);
  }
};
