#include "platform/disk_file_system.h"

#include <unistd.h>

#include "platform/errors.h"

namespace tarnwick {

// Placeholder: lexical mapping only, no case matching.
class TDiskFileSystem::Impl {
 public:
  Impl(TPathMapper mapper) : mapper(std::move(mapper)) {}
  TPathMapper mapper;
};

TDiskFileSystem::TDiskFileSystem(TPathMapper mapper, std::string)
    : impl_(std::make_unique<Impl>(std::move(mapper))) {}
TDiskFileSystem::~TDiskFileSystem() = default;

std::unique_ptr<TDiskFileSystem> TDiskFileSystem::FromEnvironment() {
  std::string c_folder;
  TPathMapper mapper = TPathMapper::FromEnvironment(&c_folder);
  return std::make_unique<TDiskFileSystem>(std::move(mapper), c_folder);
}

std::unique_ptr<TFileProbe> TDiskFileSystem::NewProbe() { return nullptr; }
bool TDiskFileSystem::ReadFile(std::string_view, std::string*) { return false; }
bool TDiskFileSystem::WriteFile(std::string_view, std::string_view) {
  return false;
}
std::string TDiskFileSystem::GetCurrentDir() { return "Z:\\"; }
void TDiskFileSystem::SetCurrentDir(std::string_view) { throw EInOutError(3); }
std::string TDiskFileSystem::FromHostPath(std::string_view host_path) {
  return impl_->mapper.FromHostPath(host_path).ToString();
}
std::string TDiskFileSystem::ToHostPath(std::string_view) { return ""; }

}  // namespace tarnwick
