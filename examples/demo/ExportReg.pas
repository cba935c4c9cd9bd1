unit ExportReg;

{ The export formats. Each format lives in a unit of its own and registers
  itself when the program starts, so the main window offers whichever
  formats the project links in. }

interface

uses Classes, Contacts;

type
  TContactExporter = class
  public
    function Description: string; virtual; abstract;
    function Extension: string; virtual; abstract;
    procedure ExportTo(List: TContactList; const FileName: string);
      virtual; abstract;
  end;

{ Takes ownership of Exporter. }
procedure RegisterExporter(Exporter: TContactExporter);
function ExporterCount: Integer;
function ExporterByIndex(Index: Integer): TContactExporter;
{ A filter for a save dialog: one entry per format, in registration order. }
function ExporterFilter: string;

implementation

uses SysUtils;

var
  Exporters: TList;

procedure RegisterExporter(Exporter: TContactExporter);
begin
  Exporters.Add(Exporter);
end;

function ExporterCount: Integer;
begin
  Result := Exporters.Count;
end;

function ExporterByIndex(Index: Integer): TContactExporter;
begin
  Result := TContactExporter(Exporters[Index]);
end;

function ExporterFilter: string;
var
  I: Integer;
  E: TContactExporter;
begin
  Result := '';
  for I := 0 to ExporterCount - 1 do
  begin
    E := ExporterByIndex(I);
    if Result <> '' then
      Result := Result + '|';
    Result := Result + Format('%s (*.%s)|*.%s',
      [E.Description, E.Extension, E.Extension]);
  end;
end;

procedure FreeExporters;
var
  I: Integer;
begin
  for I := 0 to Exporters.Count - 1 do
    TObject(Exporters[I]).Free;
  Exporters.Free;
end;

initialization
  Exporters := TList.Create;
finalization
  FreeExporters;
end.
