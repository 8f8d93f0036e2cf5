#include "Platform/Accessibility/AXNode.h"

namespace Platform {

AXNode::~AXNode() = default;

} // namespace Platform
