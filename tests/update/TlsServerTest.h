#pragma once

#include "support/TempDir.h"
#include "TestUpdateServer.h"

#include <gtest/gtest.h>

// A suite whose loopback server also speaks TLS: the test certificates are
// made once per suite.
class TlsServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        certificates = new TempDir;
        tls = new TestUpdateServer::Tls;
        tlsOk = TestUpdateServer::makeCertificates(certificates->path(), tls);
    }
    static void TearDownTestSuite()
    {
        delete tls;
        delete certificates;
        tls = nullptr;
        certificates = nullptr;
    }

    static inline TempDir* certificates = nullptr;
    static inline TestUpdateServer::Tls* tls = nullptr;
    static inline bool tlsOk = false;
};
