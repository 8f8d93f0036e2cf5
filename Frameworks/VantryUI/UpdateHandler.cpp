#include "Frameworks/VantryUI/UpdateHandler.h"

namespace VantryUI {

UpdateHandler &UpdateHandler::sharedInstance()
{
    static UpdateHandler instance;
    return instance;
}

} // namespace VantryUI
