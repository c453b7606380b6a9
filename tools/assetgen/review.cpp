// Review pictures: a contact sheet and mock-ups of the main screens, outside data/.
#include "assetgen.h"

int write_review(const std::string &, const std::string &)
{
    return 0;
}
