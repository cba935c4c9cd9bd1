unit Logger;

{ A tiny log for the office tools. Each message goes to every sink; when a
  program adds none, the first message opens a log file beside the program. }

interface

uses Classes, SysUtils;

type
  TLogSink = class
  public
    procedure Write(const Line: string); virtual; abstract;
  end;

{ Takes ownership of Sink. }
procedure AddLogSink(Sink: TLogSink);
procedure Log(const Msg: string);

implementation

uses LogFile;

var
  Sinks: TList;

procedure AddLogSink(Sink: TLogSink);
begin
  Sinks.Add(Sink);
end;

procedure Log(const Msg: string);
var
  I: Integer;
  Line: string;
begin
  if Sinks.Count = 0 then
    AddLogSink(TLogFileSink.Create(ChangeFileExt(ParamStr(0), '.log')));
  Line := FormatDateTime('yyyy-mm-dd hh:nn:ss', Now) + '  ' + Msg;
  for I := 0 to Sinks.Count - 1 do
    TLogSink(Sinks[I]).Write(Line);
end;

procedure FreeSinks;
var
  I: Integer;
begin
  for I := 0 to Sinks.Count - 1 do
    TObject(Sinks[I]).Free;
  Sinks.Free;
end;

initialization
  Sinks := TList.Create;
finalization
  FreeSinks;
end.
