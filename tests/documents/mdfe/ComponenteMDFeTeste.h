// The MDF-e component set up for the tests: its folders in the test's own, the repository's
// schemas, the issuer's throw-away certificate, a road manifest ready to sign, a DAMDFE printer
// of the tests' own that records what it is asked and writes a small PDF, and the local SMTP
// server linked as its mail.
#pragma once

#include "ManifestosTeste.h"

#include "documents/mdfe/component/DAZuMDFe.h"
#include "platform/net/Mail.h"
#include "support/SmtpTestServer.h"

#include <QStringList>

namespace manifestos {

// Writes a one-page PDF naming the manifest's key; remembers every call.
class ImpressoraGravadora : public mdfe::TDAZuMDFeDAMDFeClass {
public:
    QStringList Chamadas;

    void ImprimirDAMDFe(const mdfe::TMDFe *MDFe = nullptr) override;
    void ImprimirDAMDFePDF(const mdfe::TMDFe *MDFe = nullptr) override;
    void ImprimirDAMDFePDF(QIODevice &AStream, const mdfe::TMDFe *MDFe = nullptr) override;
    // The events of the linked component, recorded by the first event's Id digits; the PDF is
    // "<IdDigits>-procEventoMDFe.pdf" under PathPDF.
    void ImprimirEVENTO() override;
    void ImprimirEVENTOPDF() override;
    // The PDF of a manifest as the printer writes it.
    static QByteArray Pdf(const QString &chave);

private:
    static QString chave(const mdfe::TMDFe *MDFe);
    QString idEvento() const;
};

// The component's mail through the local SMTP server, for the life of this object.
struct CorreioMDFe {
    testsupport::SmtpTestServer servidor;
    net::Mail mail;
    dfe::TDAZuMail componenteMail{.Mail = &mail, .From = QStringLiteral("loja@teste.com.br"),
                                  .FromName = QStringLiteral("Loja")};
    dfe::TDAZuDFe &componente;

    explicit CorreioMDFe(dfe::TDAZuDFe &c);
    ~CorreioMDFe() { componente.MAIL = nullptr; }
    // The names of the attachments of a received message (RFC 2231 pieces joined).
    static QStringList Anexos(const QByteArray &mensagem);
};

class TesteComponenteMDFe : public TesteManifesto {
protected:
    mdfe::TDAZuMDFe c;
    const QString senhaEmitente = QStringLiteral("a1-emitente");

    void SetUp() override;
    // The issuer's certificate (CNPJ kCNPJEmitente unless another is given).
    void usaCertificado(const QString &cnpj = kCNPJEmitente);
    // A road manifest of the tests' data in the list, with a valid numeric code, generated.
    mdfe::TManifesto &rodoviario();
};

} // namespace manifestos
