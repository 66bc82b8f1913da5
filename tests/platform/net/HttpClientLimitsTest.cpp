// The HTTP client's limits: answers past the body limit refused with a message (announced or
// not), large bodies streamed to a file at flat memory, and failures inside libcurl's callbacks
// brought back as exceptions after the transfer instead of through its C frames.
#include "platform/net/HttpClient.h"
#include "support/HttpTestServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QIODevice>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace net;
using testsupport::HttpReply;
using testsupport::HttpTestServer;

namespace {

constexpr qint64 kMega = 1024 * 1024;
constexpr qint64 kDoisGiga = 2048 * kMega;


// A device that keeps nothing: counts what it is given, so a 2 GB body needs no disk.
class Contador : public QIODevice {
public:
    Contador() { open(QIODevice::WriteOnly); }
    qint64 escritos = 0;
    qint64 falhaApos = -1; // a write past this many bytes fails (a full disk)

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 tamanho) override
    {
        if (falhaApos >= 0 && escritos + tamanho > falhaApos) {
            setErrorString(QStringLiteral("disco cheio"));
            return -1;
        }
        escritos += tamanho;
        return tamanho;
    }
};

TEST(HttpClientLimits, BodyPastTheLimit_IsRefusedWithAMessage)
{
    const struct {
        const char *nome;
        HttpReply resposta;
        qint64 limite;
    } casos[] = {
        {"2 GB anunciados, limite padrão", HttpReply::streamed(kDoisGiga), kDefaultMaxBodyBytes},
        {"2 GB sem tamanho anunciado, limite padrão", HttpReply::streamed(kDoisGiga, false), kDefaultMaxBodyBytes},
        {"um byte além do limite do pedido", HttpReply::text(200, QByteArray(1001, 'x')), 1000},
        {"sem tamanho anunciado, limite do pedido", HttpReply::streamed(3 * kMega, false), kMega},
    };
    HttpTestServer servidor;
    HttpClient cliente;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        servidor.enqueue(c.resposta);
        Request pedido("GET", servidor.baseUrl() + "/grande");
        pedido.maxBodyBytes = c.limite;
        const qint64 antes = testsupport::residentMemoryBytes();
        try {
            cliente.send(pedido);
            ADD_FAILURE() << "body past the limit accepted";
        } catch (const HttpError &e) {
            EXPECT_EQ(e.kind(), HttpError::Kind::TooLarge);
            EXPECT_TRUE(e.message().contains(QStringLiteral("passou do limite"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(pedido.url)) << e.message().toStdString();
        }
        EXPECT_LT(testsupport::residentMemoryBytes() - antes, c.limite + 32 * kMega + testsupport::residentMemoryAllowance());
        // The same client goes on serving the next request.
        servidor.enqueue(HttpReply::text(200, "ok"));
        EXPECT_EQ(cliente.send(Request("GET", servidor.baseUrl() + "/pequeno")).body, "ok");
    }
}

TEST(HttpClientLimits, BodyUpToTheLimit_IsKept)
{
    HttpTestServer servidor;
    servidor.enqueue(HttpReply::text(200, QByteArray(1000, 'x')));
    HttpClient cliente;
    Request pedido("GET", servidor.baseUrl() + "/exato");
    pedido.maxBodyBytes = 1000;
    EXPECT_EQ(cliente.send(pedido).body.size(), 1000);
    // A HEAD answer announces the resource's size, which is no body: it is never refused.
    servidor.enqueue(HttpReply::streamed(kDoisGiga));
    const Response cabecalho = cliente.send(Request("HEAD", servidor.baseUrl() + "/pacote"));
    EXPECT_EQ(cabecalho.header("Content-Length"), QByteArray::number(kDoisGiga));
}

// A body streamed through loopback into a device that keeps nothing: the client holds one block at
// a time. 2 GB go through unhashed; the digest is checked on a smaller body, since hashing 2 GB
// twice (client and test) takes most of a minute on a loaded machine.
TEST(HttpClientLimits, LargeBody_StreamsToTheFileWhileHashingAtFlatMemory)
{
    const struct {
        const char *nome;
        qint64 tamanho;
        bool resumo;
    } casos[] = {
        {"2 GB", kDoisGiga, false},
        {"64 MB com resumo", 64 * kMega, true},
    };
    HttpTestServer servidor;
    HttpClient cliente;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        servidor.enqueue(HttpReply::streamed(c.tamanho, false));
        qint64 maior = 0;
        const qint64 antes = testsupport::residentMemoryBytes();
        cliente.setProgressHook([&](qint64, qint64) { maior = std::max(maior, testsupport::residentMemoryBytes()); });
        Request pedido("GET", servidor.baseUrl() + "/pacote");
        pedido.maxBodyBytes = c.tamanho;
        Contador destino;
        QCryptographicHash resumo(QCryptographicHash::Sha256);
        const Response resposta = cliente.download(pedido, destino, c.resumo ? &resumo : nullptr);
        EXPECT_EQ(resposta.status, 200);
        EXPECT_TRUE(resposta.body.isEmpty());
        EXPECT_EQ(destino.escritos, c.tamanho);
        if (c.resumo) {
            EXPECT_EQ(resumo.result().toHex(), testsupport::streamedSha256(c.tamanho));
        }
        EXPECT_LT(maior - antes, 64 * kMega + testsupport::residentMemoryAllowance()) << "memory grew with the body";
    }
}

// A failure inside a callback (a full disk, a progress hook that throws, memory running out)
// stops the transfer and reaches the caller after libcurl returned, as an exception it can catch.
TEST(HttpClientLimits, FailureInsideACallback_StopsTheTransferAndReachesTheCaller)
{
    HttpTestServer servidor;
    HttpClient cliente;
    {
        SCOPED_TRACE("disco cheio");
        servidor.enqueue(HttpReply::streamed(64 * kMega));
        Contador destino;
        destino.falhaApos = kMega;
        try {
            cliente.download(Request("GET", servidor.baseUrl() + "/pacote"), destino);
            ADD_FAILURE() << "write failure ignored";
        } catch (const HttpError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("disco cheio"))) << e.message().toStdString();
        }
        EXPECT_LE(destino.escritos, kMega);
    }
    const struct {
        const char *nome;
        std::function<void()> falha;
        const char *esperado;
    } casos[] = {
        {"exceção comum", [] { throw std::runtime_error("gancho falhou"); }, "gancho falhou"},
        {"memória esgotada", [] { throw std::bad_alloc(); }, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        servidor.enqueue(HttpReply::streamed(64 * kMega));
        int chamadas = 0;
        cliente.setProgressHook([&](qint64 recebidos, qint64) {
            if (recebidos > 0 && ++chamadas == 1)
                c.falha();
        });
        try {
            cliente.send(Request("GET", servidor.baseUrl() + "/pacote"));
            ADD_FAILURE() << "failure in the hook ignored";
        } catch (const HttpError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Memória insuficiente"))) << e.message().toStdString();
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), c.esperado);
        }
        EXPECT_EQ(chamadas, 1) << "the transfer stopped at the failure";
        cliente.setProgressHook({});
    }
}

} // namespace
