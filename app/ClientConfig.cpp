/*
 * Holds the one settings record, built on the first call.
 */
#include "app/ClientConfig.h"

ClientConfig* GetClientConfig() {
    static ClientConfig config;
    return &config;
}
