#include "platform/SecretProtection.h"
