// file: URIs, as the protocol names documents and folders, and the host
// paths they stand for. Only the file scheme with an empty or "localhost"
// authority names a path here; percent escapes are decoded to the bytes
// they name (a path may hold any byte but NUL), and a host path is encoded
// with everything but unreserved characters and "/" escaped.
// Pure functions.
#ifndef TARNWICK_LSP_URI_H_
#define TARNWICK_LSP_URI_H_

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// The absolute host path of a file: URI, or nothing when `uri` does not
// name one.
std::optional<std::string> HostPathOfUri(std::string_view uri);

// The file: URI of an absolute host path.
std::string UriOfHostPath(std::string_view host_path);

}  // namespace tarnwick

#endif  // TARNWICK_LSP_URI_H_
