// The component's test set-up, the recording DAMDFE printer and the mail link.
#include "ComponenteMDFeTeste.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "support/TestCertificateAuthority.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <QFile>
#include <QRegularExpression>

using namespace mdfe;
using namespace Qt::StringLiterals;

namespace manifestos {

QString ImpressoraGravadora::chave(const TMDFe *MDFe)
{
    return MDFe ? dfe::SomenteNumeros(MDFe->infMDFe.Id) : u"todos"_s;
}

QByteArray ImpressoraGravadora::Pdf(const QString &chave)
{
    const QByteArray texto = "BT /F1 10 Tf 20 100 Td (DAMDFE " + chave.toLatin1() + ") Tj ET";
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posicoes;
    const QList<QByteArray> objetos{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 200] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(texto.size()) + " >>\nstream\n" + texto + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        // The cross-reference table needs each object's byte offset, taken before the object is
        // appended. The first is 9, the length of the header line.
        posicoes << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Five objects and the free entry 0 make "0 6". Each entry must be exactly 20 bytes long,
    // which is why a blank precedes the line feed.
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : posicoes)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

void ImpressoraGravadora::ImprimirDAMDFe(const TMDFe *MDFe)
{
    Chamadas << u"ImprimirDAMDFe "_s + chave(MDFe);
}

void ImpressoraGravadora::ImprimirDAMDFePDF(const TMDFe *MDFe)
{
    Chamadas << u"ImprimirDAMDFePDF "_s + chave(MDFe);
    // A null manifest is recorded but writes no file; the stream method below writes a document
    // for it too.
    if (!MDFe)
        return;
    QFile f(PathPDF.trimmed() + u'/' + chave(MDFe) + u"-mdfe.pdf"_s);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(Pdf(chave(MDFe)));
}

void ImpressoraGravadora::ImprimirDAMDFePDF(QIODevice &AStream, const TMDFe *MDFe)
{
    Chamadas << u"ImprimirDAMDFePDF-fluxo "_s + chave(MDFe);
    AStream.write(Pdf(chave(MDFe)));
}

QString ImpressoraGravadora::idEvento() const
{
    // Needs a linked component, and looks only at the first event of its list.
    const mdfe::TEventoMDFe &e = DAZuMDFe()->EventoMDFe();
    return e.Evento.Count() > 0 ? dfe::SomenteNumeros(e.Evento[0].InfEvento.Id) : u"nenhum"_s;
}

void ImpressoraGravadora::ImprimirEVENTO()
{
    Chamadas << u"ImprimirEVENTO "_s + idEvento();
}

void ImpressoraGravadora::ImprimirEVENTOPDF()
{
    Chamadas << u"ImprimirEVENTOPDF "_s + idEvento();
    // Set before the file is opened, so it holds the path even when the opening fails.
    ArquivoPDF = PathPDF.trimmed() + u'/' + idEvento() + u"-procEventoMDFe.pdf"_s;
    QFile f(ArquivoPDF);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(Pdf(idEvento()));
}

CorreioMDFe::CorreioMDFe(dfe::TDAZuDFe &c) : componente(c)
{
    mail.settings().host = u"127.0.0.1"_s;
    mail.settings().port = servidor.port();
    // The component gets the address of a member, so this object must outlive any sending by the
    // component.
    componente.MAIL = &componenteMail;
}

QStringList CorreioMDFe::Anexos(const QByteArray &mensagem)
{
    // A name comes whole (filename="...") or in RFC 2231 pieces (filename*0*=...), which are joined.
    QStringList nomes;
    // The group runs on over folded lines, a line break followed by a blank or tab, where long
    // names continue.
    static const QRegularExpression parte(u"Content-Disposition:[^\\r\\n]*attachment((?:[^\\r\\n]|\\r\\n[ \\t])*)"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inteiro(u"filename=\"?([^\";\\r\\n]+)"_s);
    static const QRegularExpression pedaco(u"filename\\*\\d+\\*?=(?:UTF-8'')?([^;\\s\"]+)"_s);
    for (const QRegularExpressionMatch &m : parte.globalMatch(QString::fromUtf8(mensagem))) {
        const QString cabecalho = m.captured(1);
        QString nome;
        // Pieces are joined in the order they stand, not by number: filename*0*=UTF-8''abc and
        // filename*1*=def.xml give abcdef.xml. Percent escapes stay as they are.
        for (const QRegularExpressionMatch &p : pedaco.globalMatch(cabecalho))
            nome += p.captured(1);
        if (nome.isEmpty())
            nome = inteiro.match(cabecalho).captured(1);
        // Added even when empty, so the list keeps one entry for each attachment.
        nomes << nome;
    }
    return nomes;
}

void TesteComponenteMDFe::SetUp()
{
    TesteManifesto::SetUp();
    c.Configuracoes().Arquivos().SetPathSalvar(pasta.file(u"salvar"_s));
    c.Configuracoes().Arquivos().SetPathSchemas(esquemas::pastaEsquemas() + u"/mdfe/schemas/v3_0"_s);
    c.Configuracoes().WebServices().Ambiente = dfe::taHomologacao;
    // With homologation this selects MDFe_SP_H, the section the tests' own tables define.
    c.Configuracoes().WebServices().SetUF(u"SP"_s);
}

void TesteComponenteMDFe::usaCertificado(const QString &cnpj)
{
    testsupport::A1Options o;
    o.cnpj = cnpj;
    // The PFX is issued under the same password that is set next; the two must agree for it to
    // open.
    c.Configuracoes().Certificados().SetDadosPFX(
        testsupport::TestCertificateAuthority::instance().issueA1(o, senhaEmitente));
    c.Configuracoes().Certificados().SetSenha(senhaEmitente);
}

TManifesto &TesteComponenteMDFe::rodoviario()
{
    TManifesto &m = c.Manifestos().Add();
    road(m.MDFe());
    // Set after road and before GerarXML, so the generated XML carries this fixed number.
    m.MDFe().Ide.cMDF = 20242025;
    m.GerarXML();
    return m;
}

} // namespace manifestos
