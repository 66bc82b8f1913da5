// Includes a header of the database layer: compiles only where platform_db is linked.
#include "platform/db/Connection.h"

int buildCheck()
{
    return sizeof(db::Connection) > 0 ? 0 : 1;
}
