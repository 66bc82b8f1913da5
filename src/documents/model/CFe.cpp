// The CF-e document model: its reset, the XML of record, generation, reading and files.
#include "documents/model/CFe.h"

#include "documents/model/CFeR.h"
#include "documents/model/CFeTexto.h"
#include "documents/model/CFeW.h"

namespace docfiscal {

void TCFe::Clear()
{
    infCFe.Clear();
    ide.Clear();
    Emit.Clear();
    ClearSessao();
}

void TCFe::ClearSessao()
{
    XMLOriginal.clear();
    NomeArquivo.clear();
    ListaDeAlertas.clear();
    ide.ClearSessao();
    Dest = {};
    Entrega = {};
    Det.Clear();
    Total = {};
    Pagto.Clear();
    InfAdic = {};
    obsFisco.Clear();
    signature.Clear();
}

QByteArray TCFe::GerarXML(bool ApenasTagsAplicacao)
{
    TCFeW escritor(*this);
    CopiarOpcoesDeTexto(*this, escritor.Gerador);
    escritor.Opcoes.AjustarTagNro = AjustarTagNro;
    escritor.GerarXml(ApenasTagsAplicacao);
    ListaDeAlertas = escritor.Gerador.ListaDeAlertas;
    XMLOriginal = ComDeclaracaoUTF8(escritor.Gerador.ArquivoFormatoXML);
    return XMLOriginal;
}

QByteArray TCFe::AsXMLString()
{
    return XMLOriginal.isEmpty() ? GerarXML(false) : XMLOriginal;
}

void TCFe::SetXMLString(const QByteArray &AValue)
{
    // Read into a copy: a text that fails half-way (an impossible date, a broken item number)
    // leaves the sale as it was instead of half cleared.
    TCFe lido(*this);
    TCFeR leitor(lido);
    leitor.Leitor.Arquivo = TextoXMLParaLeitura(AValue);
    leitor.LerXml();
    // A full document clears the model first; the alerts of what was sent stay for the caller.
    lido.ListaDeAlertas = ListaDeAlertas;
    lido.XMLOriginal = AValue;
    *this = std::move(lido);
}

bool TCFe::LoadFromFile(const QString &CaminhoArquivo)
{
    return CarregarDeArquivo(*this, CaminhoArquivo);
}

bool TCFe::SaveToFile(const QString &CaminhoArquivo)
{
    return GravarEmArquivo(*this, CaminhoArquivo);
}

} // namespace docfiscal
