// The host's message catalog: the text of each message identifier, with "{0}"
// standing for the message's text argument.
#ifndef DORVA_HOST_INCLUDE_MESSAGE_CATALOG_H
#define DORVA_HOST_INCLUDE_MESSAGE_CATALOG_H

#include <string>
#include <vector>

#include "host/include/host_api.h"

namespace zb {
namespace i18n {

class HOST_API MessageCatalog {
 public:
  // The text of the identifier with its arguments put in. An identifier that
  // the catalog lacks gives the identifier followed by its arguments.
  static std::string format(const std::string& id, const std::vector<std::string>& arguments);
};

}  // namespace i18n
}  // namespace zb

#endif  // DORVA_HOST_INCLUDE_MESSAGE_CATALOG_H
