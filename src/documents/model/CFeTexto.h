// The XML of record of the CF-e, its cancellation and the SAT network settings: how their bytes
// are declared, decoded for the readers and kept in files.
#pragma once

#include "documents/dfe/Gerador.h"

#include <QByteArray>
#include <QString>

namespace docfiscal {

// "<?xml version="1.0" encoding="UTF-8"?>", the declaration every CF-e text is written with.
extern const char kDeclaracaoUTF8[];

// Whether the text declares UTF-8: within its first 50 characters, in any letter case, the word
// "encoding" followed somewhere later by "utf-8".
bool DeclaraUTF8(const QByteArray &xml);
// The text with the UTF-8 declaration in front, in UTF-8.
QByteArray ComDeclaracaoUTF8(const QString &xml);
// The text as the readers take it, without its XML declaration. Valid Unicode (a byte-order mark
// or UTF-8) is read as such; bytes that are not valid UTF-8 are the Windows code page of older
// texts, unless the text declares UTF-8: then it is damaged and refused with base::Error.
QString TextoXMLParaLeitura(const QByteArray &xml);
// The bytes of a file; base::Error naming it when it cannot be read.
QByteArray LerArquivoXML(const QString &arquivo);
// A writer's field writer emptied for a new document that starts with the UTF-8 declaration
// (followed by CR LF when it indents).
void IniciarComDeclaracaoUTF8(dfe::TGerador &gerador);

// The text options of a CF-e model (accents, blanks, indentation) handed to its writer.
template <class Modelo>
void CopiarOpcoesDeTexto(const Modelo &modelo, dfe::TGerador &gerador)
{
    gerador.Opcoes.RetirarAcentos = modelo.RetirarAcentos;
    gerador.Opcoes.RetirarEspacos = modelo.RetirarEspacos;
    gerador.Opcoes.IdentarXML = modelo.IdentarXML;
    gerador.Opcoes.TamanhoIdentacao = modelo.TamanhoIdentacao;
}

// Writes `xml` as the whole file, replacing it. Nothing to write is an error (base::Error), so an
// older file of the same name is never taken for the new one; so is a file that cannot be written.
void GravarArquivoXML(const QString &arquivo, const QByteArray &xml);

// A model's XML of record from a file, or into one; the file becomes the model's NomeArquivo.
template <class Modelo>
bool CarregarDeArquivo(Modelo &modelo, const QString &arquivo)
{
    modelo.SetXMLString(LerArquivoXML(arquivo));
    modelo.NomeArquivo = arquivo;
    return true;
}
template <class Modelo>
bool GravarEmArquivo(Modelo &modelo, const QString &arquivo)
{
    GravarArquivoXML(arquivo, modelo.AsXMLString());
    modelo.NomeArquivo = arquivo;
    return true;
}

} // namespace docfiscal
