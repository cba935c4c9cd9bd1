program P;
uses A, B.C in 'b\c.pas';
{ unterminated
