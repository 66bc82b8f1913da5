// The CF-e cancellation model: its reset, the request from the sale, the XML of record and files.
#include "documents/model/CFeCanc.h"

#include "documents/model/CFeCancR.h"
#include "documents/model/CFeCancW.h"
#include "documents/model/CFeTexto.h"
#include "documents/dfe/FuncoesFiscais.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

// Moves one cancellation between fields and XML text. The fields come from a sale or from the
// reader, and the writer turns them into text. XMLOriginal links the two: GerarXML replaces it,
// SetXMLString stores the given bytes, and AsXMLString returns it as it stands, so a field changed
// later shows only after another GerarXML. Both clearing methods empty it.
void TCFeCanc::Clear()
{
    infCFe = {};
    ide = {};
    Emit = {};
    ClearSessao();
}

// Clears ide field by field because its other fields must survive; a new per-document field in
// Tide has to be added here.
void TCFeCanc::ClearSessao()
{
    XMLOriginal.clear();
    NomeArquivo.clear();
    ListaDeAlertas.clear();
    ide.cNF = 0;
    ide.nCFe = 0;
    ide.setEmissao({});
    ide.cDV = 0;
    ide.assinaturaQRCODE.clear();
    Dest = {};
    Total = {};
    InfAdic.obsFisco.Clear();
    signature.Clear();
}

void TCFeCanc::PreencherDaVenda(const TCFe &venda)
{
    Clear();
    infCFe.chCanc = u"CFe"_s + ChaveAcessoSemFormatacao(venda.infCFe.ID);
    ide.cUF = venda.ide.cUF;
    ide.modelo = venda.ide.modelo;
    ide.nserieSAT = venda.ide.nserieSAT;
    ide.CNPJ = venda.ide.CNPJ;
    ide.signAC = venda.ide.signAC;
    ide.numeroCaixa = venda.ide.numeroCaixa;
    Emit.CNPJ = venda.Emit.CNPJ;
    Emit.xNome = venda.Emit.xNome;
    Emit.xFant = venda.Emit.xFant;
    Emit.IE = venda.Emit.IE;
    Emit.IM = venda.Emit.IM;
    const cfe::TenderEmit &e = venda.Emit.EnderEmit;
    // Positional: the order must match the declaration of TenderEmit, since two swapped strings
    // would still compile.
    Emit.EnderEmit = {e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun, e.CEP};
    // The device refuses a cancellation whose buyer differs from the sale's.
    Dest.CNPJCPF = venda.Dest.CNPJCPF;
    Total.vCFe = venda.Total.vCFe;
}

QByteArray TCFeCanc::GerarXML(bool ApenasTagsAplicacao)
{
    TCFeCancW escritor(*this);
    CopiarOpcoesDeTexto(*this, escritor.Gerador);
    escritor.GerarXml(ApenasTagsAplicacao);
    ListaDeAlertas = escritor.Gerador.ListaDeAlertas;
    XMLOriginal = escritor.Gerador.ArquivoFormatoXML.toUtf8();
    return XMLOriginal;
}

QByteArray TCFeCanc::AsXMLString()
{
    return XMLOriginal.isEmpty() ? GerarXML(false) : XMLOriginal;
}

void TCFeCanc::SetXMLString(const QByteArray &AValue)
{
    // Read into a copy: a text that fails half-way leaves the model as it was.
    TCFeCanc lido(*this);
    // The reader's Clear leaves the formatting options alone, so the copy carries them through the
    // move.
    TCFeCancR leitor(lido);
    leitor.Leitor.Arquivo = TextoXMLParaLeitura(AValue);
    leitor.LerXml();
    // Must follow LerXml, whose Clear empties XMLOriginal.
    lido.XMLOriginal = AValue;
    *this = std::move(lido);
}

bool TCFeCanc::LoadFromFile(const QString &CaminhoArquivo)
{
    return CarregarDeArquivo(*this, CaminhoArquivo);
}

bool TCFeCanc::SaveToFile(const QString &CaminhoArquivo)
{
    return GravarEmArquivo(*this, CaminhoArquivo);
}

} // namespace docfiscal
