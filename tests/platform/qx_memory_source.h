// A resource source holding resources in memory, so a test puts a sprite set or a picture in front of
// the resource manager in one line.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "platform/qx_resource.h"

class QXMemorySource : public CQXResourceSource {
 public:
  void put(u32 type, u16 id, std::vector<u8> data) { resources_[{type, id}] = std::move(data); }

  QXResource* getResource(u32 type, u16 id) override {
    auto found = resources_.find({type, id});
    if (found == resources_.end()) return nullptr;
    auto* handle = new QXResource;
    handle->source = this;
    handle->data = found->second.empty() ? nullptr : found->second.data();
    handle->size = static_cast<u32>(found->second.size());
    handle->type = type;
    handle->id = id;
    handle->freeOwnedBuffer = 0;
    return handle;
  }
  i32 releaseResource(QXResource* handle) override {
    handle->data = nullptr;
    handle->source = nullptr;
    return 0;
  }
  i32 preloadResources(const QXResourcePreload*) override { return 0; }
  i32 loadAllResources() override { return 0; }
  i32 unloadAllResources() override { return 0; }

 private:
  std::map<std::pair<u32, u16>, std::vector<u8>> resources_;
};

// Puts a new memory source in front of the program's resource manager; the manager owns it.
inline QXMemorySource& QXAddMemorySource() {
  auto* source = new QXMemorySource;
  QXGetResourceManager().addSource(source);
  return *source;
}
