// The lines of a viewer file read back: an attribute's value is what follows its name and
// `="` on the line up to the next double quote, taken as it stands.
#include "vyd/src/x0WkBnch_viewparse.h"

#include "plt/nvs.h"

namespace viewfile {

namespace {

// An instance id this long or longer is not taken as the owner of the user values after it.
constexpr size_t kIdRoom = 64;

// The value of `name="..."` on the line, up to the next double quote.
bool attrValue(const std::string& line, const char* name, std::string* value) {
  const std::string key = std::string(name) + "=\"";
  const size_t at = line.find(key);
  if (at == std::string::npos) return false;
  const size_t from = at + key.size(), to = line.find('"', from);
  if (to == std::string::npos) return false;
  *value = line.substr(from, to - from);
  return true;
}

}  // namespace

PLTstatus Parser::line(const char* text) {
  ++lines_;
  if (status_ || !text) return status_;
  const std::string line = text;
  std::string id, v;
  PLTstatus st = 0;
  if (line.find("<ProductRevisionView") != std::string::npos) {
    if (!attrValue(line, "id", &id)) return 0;
    if (attrValue(line, "name", &v)) st = dlow_nvs_set(name_, id.c_str(), v.c_str());
    if (st == 0 && attrValue(line, "instanceRefs", &v)) st = dlow_nvs_set(instanceRef_, id.c_str(), v.c_str());
  } else if (line.find("<ProductInstance") != std::string::npos) {
    if (!attrValue(line, "id", &id) || id.empty()) return 0;
    if (attrValue(line, "name", &v)) st = dlow_nvs_set(instName_, id.c_str(), v.c_str());
    if (st == 0 && attrValue(line, "partRef", &v))
      st = dlow_nvs_set(partRef_, id.c_str(), v.empty() ? "" : v.c_str() + 1);
    current_ = id.size() < kIdRoom ? id : "";
  } else if (line.find("<UserValue") != std::string::npos) {
    if (current_.empty() || !attrValue(line, "title", &id) || !attrValue(line, "value", &v)) return 0;
    if (id == "WbObid") st = dlow_nvs_set(harvo_, current_.c_str(), v.c_str());
    else if (id == "MODEL_OBIDS") st = dlow_nvs_set(models_, current_.c_str(), v.c_str());
  }
  status_ = st;
  return st;
}

}  // namespace viewfile
