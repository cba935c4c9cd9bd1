unit LogFile;

{ The log sink that appends to a text file. It opens the file for each
  line, so the log is complete even when the program stops abruptly. }

interface

uses Classes, SysUtils, Logger;

type
  TLogFileSink = class(TLogSink)
  private
    FFileName: string;
  public
    constructor Create(const FileName: string);
    procedure Write(const Line: string); override;
    property FileName: string read FFileName;
  end;

implementation

constructor TLogFileSink.Create(const FileName: string);
begin
  inherited Create;
  FFileName := FileName;
end;

procedure TLogFileSink.Write(const Line: string);
var
  F: TextFile;
begin
  AssignFile(F, FFileName);
  {$I-}
  if FileExists(FFileName) then
    Append(F)
  else
    Rewrite(F);
  {$I+}
  if IOResult <> 0 then
    Exit;  // a log that cannot be written must not stop the program
  try
    Writeln(F, Line);
  finally
    CloseFile(F);
  end;
end;

end.
